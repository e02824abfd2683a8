// A guard on every array the tests allocate with new[]: the bytes just past its end are filled
// with a pattern when it is allocated and looked at when it is deleted, so that a write past the
// end of a buffer shows in a plain build too, where nothing else would notice a byte or two.
// Under AddressSanitizer, which sees more, the guard is off and damaged() stays 0.
#pragma once

namespace heapguard {

// How many arrays were found with the bytes past their end overwritten when deleted.
int damaged();

}  // namespace heapguard
