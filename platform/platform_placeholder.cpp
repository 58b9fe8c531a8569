// Replaced as the platform stand-ins land.
