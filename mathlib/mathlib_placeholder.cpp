// Replaced as the numeric functions land.
