#!/bin/sh
# Builds the reader the way issue 96 asked for.
exec cmake --build build --target reader
