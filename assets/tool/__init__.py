"""Turns the editable sources in assets/ into the files that the game loads from resources/."""


class SourceError(Exception):
    """A mistake in a source file. The message says where it is."""
