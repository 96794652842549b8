// Game framework core.
