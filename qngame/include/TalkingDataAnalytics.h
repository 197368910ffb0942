#pragma once
// The analytics bridge of the phone: events go to the TalkingData SDK through its Java
// classes (TalkingDataGA), the attributes as the event's parameter map.
#include "AnalyticsBridge.h"

AnalyticsBridge* talkingDataAnalytics();
