#include "stage/base/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace stage {

String* String::create(const std::string& s) {
    String* str = new String(s);
    str->autorelease();
    return str;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string s;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        vsnprintf(buf.data(), buf.size(), format, args);
        s.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return create(s);
}

int String::intValue() const { return atoi(m_string.c_str()); }
float String::floatValue() const { return static_cast<float>(atof(m_string.c_str())); }

bool String::isEqual(const Ref* other) const {
    const String* s = dynamic_cast<const String*>(other);
    return s && s->m_string == m_string;
}

} // namespace stage
