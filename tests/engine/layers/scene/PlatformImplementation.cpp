// A layer above reaching the implementation of a platform instead of its interface.
#include "stage/platform/linux/EglSurface.h"
