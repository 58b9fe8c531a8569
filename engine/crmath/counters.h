// The counts behind UndecidedRoundings() and SlowPaths().
#pragma once

namespace kelvane::crmath {

void NoteUndecided();
void NotePowSlowPath();
void NoteAtan2SlowPath();

}  // namespace kelvane::crmath
