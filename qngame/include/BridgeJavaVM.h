#pragma once
// The Java VM the platform service bridges call the application's Java part through.
// The library's load entry hands it over; without one (the desktop host) every bridge
// lookup fails and the operations do what they do without the Java part.
#include <jni.h>

void bridgeSetJavaVM(JavaVM* vm);
