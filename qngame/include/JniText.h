#pragma once
// Java strings to and from the library's UTF-8. Java hands over UTF-16; JNI's own
// "UTF" calls use a modified form (no four-byte sequences, no plain NUL) that differs
// from UTF-8 for characters outside the basic plane, so the text goes through UTF-16.
// Unpaired surrogates and malformed UTF-8 become U+FFFD.
#include <jni.h>
#include <string>

std::string utf8FromJava(JNIEnv* env, jstring text);
// Null when the VM cannot allocate the string (its exception is then pending).
jstring javaFromUtf8(JNIEnv* env, const std::string& text);
