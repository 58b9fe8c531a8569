// Replaced as the parameter table lands.
