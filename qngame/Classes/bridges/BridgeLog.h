#pragma once
// The line every bridge operation logs under its tag, naming the operation, as in
// "======================login===============================".
void logBridgeOperation(const char* tag, const char* name);
