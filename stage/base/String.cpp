/*
 * Creates strings already handed to the autorelease pool and reads them as numbers by their
 * leading characters: "12ab" gives 12, "ab" gives 0.
 */
#include "stage/base/String.h"

#include "stage/base/StringFormat.h"

#include <cstdarg>
#include <cstdlib>

namespace stage {

String* String::create(const std::string& s) {
    String* str = new String(s);
    str->autorelease();
    return str;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatV(format, args);
    va_end(args);
    return create(s);
}

int String::intValue() const {
    return atoi(m_string.c_str());
}
float String::floatValue() const {
    return static_cast<float>(atof(m_string.c_str()));
}

bool String::isEqual(const Ref* other) const {
    // The cast gives null for a null pointer or another type of object, so both compare unequal.
    const String* s = dynamic_cast<const String*>(other);
    return s && s->m_string == m_string;
}

} // namespace stage
