#!/usr/bin/env bash
# Makes the folder the address book runs in, with a small sample status list
# the first time. An existing Filter.txt is never touched.
set -euo pipefail
book=${1:?usage: prepare-book.sh FOLDER}
mkdir -p "$book"
if [ ! -e "$book/Filter.txt" ]; then
    # French text, a comma, English text; Windows-1252 with CR LF line ends.
    printf 'Ami,Friend\r\nClient,Customer\r\nColl\xe8gue,Colleague\r\nFamille,Family\r\nFournisseur,Supplier\r\n' \
        > "$book/Filter.txt"
fi
