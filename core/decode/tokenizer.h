// The three token scans that cut the pairs of a report line in place.
//
// Each takes the position of the next token (nullptr: none left) and returns
// the token, or nullptr when it starts at the line's end. It replaces the
// separator that ends the token by a terminator, passes over the separators
// after it and leaves the new position in pos; a token that reaches the
// line's end leaves nullptr. Separators before a token are not passed over:
// a scan that starts on one yields an empty token.
#pragma once

// Ends at white space, ':' or '>'; a double quote opens a stretch, up to the
// next double quote or the line's end, in which separators belong to the
// token. Passes over white space, ':' and '>'.
char* next_pair_token(char*& pos);

// Ends at white space and passes over white space.
char* next_word(char*& pos);

// Ends at white space, ':' or '>' and passes over white space only.
char* next_value_token(char*& pos);
