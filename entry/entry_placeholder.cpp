// Replaced as global set-up and the string table land.
