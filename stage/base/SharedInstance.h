#pragma once
// The one process-wide instance of T: made on first use, destroyed by purge() (released
// when T is an engine object, deleted otherwise) and made afresh on the next use. A class
// with a private constructor befriends SharedInstance<T>.
#include "stage/base/Ref.h"

#include <type_traits>

namespace stage {

template <typename T> class SharedInstance {
public:
    static T* get() {
        if (!s_instance)
            s_instance = new T();
        return s_instance;
    }

    static void purge() {
        if constexpr (std::is_base_of_v<Ref, T>) {
            releaseAndClear(s_instance);
        } else {
            delete s_instance;
            s_instance = nullptr;
        }
    }

private:
    static inline T* s_instance = nullptr;
};

} // namespace stage
