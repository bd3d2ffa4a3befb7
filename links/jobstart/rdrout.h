// Reading the route section of a job step and taking it apart.
#pragma once

#include <string>
#include <vector>

#include "keywd.h"

namespace mrv {

// Reads the route section from the job's input (unit 5) from where it
// stands: from the first card that starts with "#" to the first blank card
// (or the end of the input).  Lines gets the route cards.  The closing blank
// card is consumed, so the next reader starts at the title.  Ends the link
// when no card starts with "#".
void rdrout(std::vector<std::string>& Lines);

// Splits the route cards into keywords: the text after the "#", cut at blanks
// outside parentheses.  A keyword written Method/Basis gives two keywords:
// one without "=" outside parentheses, or a method's with its options
// (MP2=FrozenCore/6-31G*); other keywords with "=" stay whole
// (Checkpoint=dir/x).  Ends the link on unbalanced parentheses.
std::vector<KwTok> sptrte(const std::vector<std::string>& Lines);

// Takes one keyword apart (name, value, list items); false when it is
// malformed (an empty name, an empty value, text after a closing parenthesis).
bool kwsplt(const std::string& Text, KwTok& Tok);

}  // namespace mrv
