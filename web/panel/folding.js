// Which parameter groups the panel opens at start: the everyday ones (master and midtones,
// with their wheels); the rest stays folded until asked for.
const OPEN_AT_START = new Set(['MasterGroup', 'MasterWheelGroup', 'MidtoneGroup', 'MidtoneWheelGroup']);

export function opensAtStart(groupName) {
  return OPEN_AT_START.has(groupName);
}
