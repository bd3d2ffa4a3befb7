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
// 1 with Fault the log's line (with its line end) on what is wrong: the
// input could not be read (a read error is no end of the input), or a card
// holds a NUL byte (the reading stops at it: an input of NUL bytes, as
// /dev/zero gives, would otherwise be read for ever):
//   " Input line 3 holds a NUL byte (character code 0) in column 8: a job's
//     input is text, and no text holds one."
// or the first faulty card is longer than LenCrd characters, the longest card the
// links read (util/input/ffread.h), or a misspelt step separator (lk1near,
// util/input/getcrd.h), which would leave the steps after it unread:
//   " Input line 9, "--LINK-1--", is no step separator: did you mean --Link1--?"
// or two step separators with no job step between them (blank cards
// alone), which would make an empty step that ends the job there.
int rdjob(std::FILE* In, std::vector<std::string>& Cards, std::string& Fault);

// The checkpoint files that the routes of the job's steps name
// (Checkpoint=NAME, Checkpoint(NAME) or Checkpoint=(NAME), in any letter
// case), completed as link 1 completes them: ".chk" added to a name without
// an extension.  A step's route runs, as link 1 reads it, from its first
// card that starts with "#" to the next blank card, and its words stand
// apart at blanks and tabs outside parentheses.  A value that is no file
// name is left out, for link 1 to refuse.
std::vector<std::string> rtechk(const std::vector<std::string>& Cards);

// Copies the cards of one job step, from Cards[Pos] on, to Copy and moves
// Pos past them.  A card that separates job steps (islk1) while First is
// set (nothing of the whole input copied yet) is skipped, otherwise it
// ends the step (More set) and is not copied.  An empty card is written as
// one blank.
void cpystp(const std::vector<std::string>& Cards, std::size_t& Pos, std::FILE* Copy, bool& First, bool& More);

}  // namespace mrv
