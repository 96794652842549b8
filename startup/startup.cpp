// Game subsystem folder.
