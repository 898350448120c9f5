// Record and member names: the one ordering every index, directory and tool shares, and the
// fixed 32-byte name fields of stored records.
#pragma once

#include <cstddef>

namespace vexa::storage {

constexpr int kNameSize = 32;           // stored name field: 31 characters and the NUL
constexpr int kNameLength = kNameSize - 1;

// Compares with ASCII letters folded to lower case and bytes taken as unsigned, so names
// holding '_' or bytes of 128 and above sort the same everywhere.
int name_compare(const char* a, const char* b);
bool name_equal(const char* a, const char* b);

// Copies at most kNameLength characters of src into a kNameSize field, zero-filling the rest.
void copy_name(char (&field)[kNameSize], const char* src);

}  // namespace vexa::storage
