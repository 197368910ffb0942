// A lower layer reaching the director: the layer check must refuse it.
#include "stage/director/Director.h"
