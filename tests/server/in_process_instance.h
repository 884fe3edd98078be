// QDDiag instances from the class object in this process.
#pragma once

#include "class_factory.h"

#include <gtest/gtest.h>

// Through the interface asked for; nullptr, and a failed check, when it
// cannot be made.
template <class Interface>
Interface* in_process_instance(REFIID iid)
{
    Interface* diag = nullptr;
    EXPECT_EQ(diag_class_factory()->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&diag)), S_OK);
    return diag;
}

// Asks object for iid into got, which must be the same object.
inline void query_same_object(IUnknown* object, REFIID iid, void** got)
{
    ASSERT_EQ(object->QueryInterface(iid, got), S_OK);
    EXPECT_EQ(*got, static_cast<void*>(object));
}
