// Linked into the sanitized build's GL test program only. The GL driver
// keeps a few allocations for the life of the process, which the leak check
// at exit would report; tests/sanitizers/lsan.supp suppresses them by the
// library that made them. By then the window system has unloaded the driver,
// and a leak whose library has no name any more matches no suppression. So
// here nothing is unloaded: every library keeps its name until exit.
extern "C" int dlclose(void*) { return 0; }
