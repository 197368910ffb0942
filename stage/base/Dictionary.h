#pragma once
// Dictionary of retained engine objects with integer or string keys (one kind of key
// per dictionary, fixed by the first insertion).
#include "stage/base/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stage {

class Array;

class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

    unsigned int count() const;
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(intptr_t key) const;
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, intptr_t key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeAllObjects();

    std::vector<std::string> allStringKeys() const;
    std::vector<intptr_t> allIntKeys() const;
    // Values in key order.
    Array* allValues() const;

private:
    bool accepts(const Ref* object, bool stringKey) const;

    std::map<std::string, Ref*> m_strings;
    std::map<intptr_t, Ref*> m_ints;
};

} // namespace stage
