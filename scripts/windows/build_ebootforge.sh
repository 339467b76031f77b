#!/usr/bin/env bash
# placeholder
echo "ebootforge windows build not yet" >&2
