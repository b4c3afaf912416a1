// Keeps the model library non-empty until its first module lands.
