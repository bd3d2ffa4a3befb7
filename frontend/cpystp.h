// The job steps of the front end: the job's input read whole, and one
// step of it to the copy.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace mrv {

// Reads the whole input In into Cards, before any job step runs, so that
// a fault anywhere in it stops the job before anything is computed.  A
// UTF-8 byte-order mark that starts the input is dropped.  Returns 0, or
// 1 after printing on Out what is wrong with the first faulty card: longer
// than LenCrd characters, the longest card the links read (util/input/
// ffread.h), or a misspelt step separator (lk1near, util/input/getcrd.h),
// which would leave the steps after it unread:
//   " Input line 9, "--LINK-1--", is no step separator: did you mean --Link1--?"
int rdjob(std::FILE* In, std::FILE* Out, std::vector<std::string>& Cards);

// Copies the cards of one job step, from Cards[Pos] on, to Copy and moves
// Pos past them.  A card that separates job steps (islk1) while First is
// set (nothing of the whole input copied yet) is skipped, otherwise it
// ends the step (More set) and is not copied.  An empty card is written as
// one blank.
void cpystp(const std::vector<std::string>& Cards, std::size_t& Pos, std::FILE* Copy, bool& First, bool& More);

}  // namespace mrv
