// The one place that includes the GL headers: OpenGL ES 3.0, which is also
// what WebGL2 offers, so this renderer can move to the browser unchanged.
#pragma once

#include <GLES3/gl3.h>
