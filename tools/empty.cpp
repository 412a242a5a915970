// Placeholder so the game library exists before any behaviour does.
