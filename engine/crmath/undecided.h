// The count behind UndecidedRoundings().
#pragma once

namespace kelvane::crmath {

void NoteUndecided();

}  // namespace kelvane::crmath
