// Linked into the sanitized build's GL test program and game only. The GL
// driver keeps a few allocations for the life of the process, pointed to
// from its own globals. The window system unloads the driver before the
// leak check at exit, which then sees those blocks unreachable and reports
// them under a library that has no name any more, which no suppression can
// match. Unloading nothing keeps them reachable, and every library named.
extern "C" int dlclose(void*) { return 0; }
