/*
 * Wraps a std::string as a Ref; the text is fixed at construction, so the pointer from
 * getCString() stays valid as long as the object lives.
 */
#pragma once
// A string as an engine object, for containers and script hand-over.
#include "stage/base/Ref.h"

#include <string>

namespace stage {

class String : public Ref {
public:
    static String* create(const std::string& s);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* getCString() const { return m_string.c_str(); }
    const std::string& str() const { return m_string; }
    unsigned int length() const { return static_cast<unsigned int>(m_string.size()); }
    int intValue() const;
    float floatValue() const;
    // Compares the text, not the address as Ref does.
    bool isEqual(const Ref* other) const override;

private:
    explicit String(std::string s) : m_string(std::move(s)) {}
    std::string m_string;
};

} // namespace stage
