// Game UI framework and widgets.
