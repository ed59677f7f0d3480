#!/bin/sh
# help2man runs this as the program: the program's own output, with the folder the build reads its
# resources from written as the folder the installed game reads them from.
# Usage: help-of.sh PROGRAM BUILD_ASSETS INSTALLED_ASSETS --help|--version
program=$1 built=$2 installed=$3
shift 3
"$program" "$@" | sed "s#$built#$installed#g"
