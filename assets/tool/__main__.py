"""The command line of scripts/make-resources."""

import argparse
import importlib
import sys
from pathlib import Path

from . import SourceError

# Each family is a module with build(assets_dir, resources_dir, preview_dir).
FAMILIES = ("sheets", "fonts", "sounds")


def main():
    parser = argparse.ArgumentParser(
        prog="make-resources", description="Rebuilds resources/ from assets/."
    )
    parser.add_argument("family", nargs="?", choices=FAMILIES, help="build only this family")
    parser.add_argument(
        "--preview", type=Path, metavar="DIR", help="also write pictures for judging the result"
    )
    arguments = parser.parse_args()

    assets_dir = Path(__file__).resolve().parent.parent
    if arguments.preview:
        arguments.preview.mkdir(parents=True, exist_ok=True)
    try:
        for family in [arguments.family] if arguments.family else FAMILIES:
            module = importlib.import_module(f".{family}", __package__)
            module.build(assets_dir, assets_dir.parent / "resources", arguments.preview)
    except SourceError as error:
        sys.exit(str(error))


main()
