/*
 * Defines the static count of received bytes, starting at zero.
 */
#include "QnThread/MessageObj.h"

long MessageObj::bytes = 0;
