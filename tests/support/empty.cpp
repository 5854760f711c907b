// Keeps the test support library non-empty before it holds anything else.
