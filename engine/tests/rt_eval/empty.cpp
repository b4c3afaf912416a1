// Keeps the rt-eval library non-empty while it has no sources.
