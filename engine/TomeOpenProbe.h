// Whether a database file is open in another program. Every engine handle keeps a lock
// on byte 0 of its file while it is open (shared, or exclusive for an exclusive opener);
// the probe asks the system whether such a lock is held, without taking one.
#pragma once

#include <string>

namespace tome {

// True when some open handle of the engine holds the file: another program, or another
// open of the same file in this one. False when nobody does or the file cannot be read.
bool IsFileOpenElsewhere(const std::string& path);

}  // namespace tome
