// QDDiag instances from the class object in this process.
#pragma once

#include "class_factory.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Through the interface asked for; nullptr, and a failed check, when it
// cannot be made.
template <class Interface>
Interface* in_process_instance(REFIID iid)
{
    Interface* diag = nullptr;
    EXPECT_EQ(diag_class_factory()->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&diag)), S_OK);
    return diag;
}

// Asks object for each interface, which must be the object itself, and
// releases what it got once all are asked for.
inline void expect_one_object(IUnknown* object, std::initializer_list<IID> iids)
{
    std::vector<IUnknown*> got;
    for (const IID& iid : iids) {
        void* asked = nullptr;
        ASSERT_EQ(object->QueryInterface(iid, &asked), S_OK);
        got.push_back(static_cast<IUnknown*>(asked));
        EXPECT_EQ(asked, static_cast<void*>(object));
    }
    for (IUnknown* held : got)
        held->Release();
}
