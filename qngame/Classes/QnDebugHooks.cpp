/*
 * Empty bodies that let QnEGLView call both hooks unconditionally.
 */
#include "QnDebugHooks.h"

void QnDebugCreate() {}

void QnDebugDestroy() {}
