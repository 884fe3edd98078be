// Standard output for text that carries its own line ends (CSV records end
// in CR LF). Each system has its own source file for this.
#pragma once

// From now on standard output writes its bytes as they are given.
void write_output_as_given();
