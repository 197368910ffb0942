/*
 * Keeps registered delegates in a list of shared entries and sends each key to all of them.
 * Dispatch walks a copy of the list, so callbacks can change the original freely. The copy shares
 * its entries with the original, which is how a removal reaches a dispatch already under way.
 */
#include "stage/input/KeypadDispatcher.h"

#include "stage/base/Assert.h"
#include "stage/input/KeypadDelegate.h"

#include <algorithm>
#include <vector>

namespace stage {
namespace {
struct Entry {
    // Not owned: a delegate must be removed before it is destroyed.
    KeypadDelegate* delegate;
    bool removed = false;
};
} // namespace

struct KeypadDispatcher::Impl {
    std::vector<std::shared_ptr<Entry>> entries;
};

KeypadDispatcher::KeypadDispatcher() : m_impl(new Impl()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
KeypadDispatcher::~KeypadDispatcher() = default;

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    const auto& entries = m_impl->entries;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->delegate == delegate; });
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    STAGE_ASSERT(delegate, "Argument must be non-nil");
    if (hasDelegate(delegate))
        return;
    auto entry = std::make_shared<Entry>();
    entry->delegate = delegate;
    m_impl->entries.push_back(std::move(entry));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto& entries = m_impl->entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const std::shared_ptr<Entry>& e) {
        return e->delegate == delegate;
    });
    if (it == entries.end())
        return;
    (*it)->removed = true;
    // Erasing drops the list's share only; a running dispatch still holds the entry and reads its
    // flag.
    entries.erase(it);
}

bool KeypadDispatcher::dispatchKeypadMSG(KeypadMSGType type) {
    // A delegate removed and added again during a callback gets a new entry, so it waits for the
    // next key.
    auto entries = m_impl->entries;
    bool delivered = false;
    for (const auto& e : entries) {
        if (e->removed)
            continue;
        delivered = true;
        if (type == kTypeBackClicked)
            e->delegate->keyBackClicked();
        else
            e->delegate->keyMenuClicked();
    }
    return delivered;
}

} // namespace stage
