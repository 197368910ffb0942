#pragma once
// The scripts' error log, "qn_log.txt" in the storage root: each record is the time (UTC,
// in asctime's form), then the text, each followed by "\r\n". A log that cannot be opened
// is left alone.
#include <string>

void QnAppendErrorLog(const std::string& text);
