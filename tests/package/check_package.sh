#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# check_package.sh SOURCE_DIR BUILD_DIR
# Runs scripts/package.sh into BUILD_DIR and checks the .deb it makes: the
# programs with their manual pages, completions, changelog and copyright, a
# maintainer with a real mail host, and (in the script) lintian's verdict
# when lintian is installed.
set -u
if [ "${PARLO_TEST_PACKAGE:-}" != 1 ]; then
    echo "skipped: it builds every program again; set PARLO_TEST_PACKAGE=1 to run it"
    exit 77
fi
source_dir=$1
build_dir=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

if ! PARLO_PACKAGE_BUILD_DIR="$build_dir" "$source_dir/scripts/package.sh" >"$log" 2>&1; then
    echo "package.sh failed:"
    cat "$log"
    exit 1
fi
deb=$(tail -n 1 "$log")
status=0
fail() {
    echo "$*"
    status=1
}

[ -f "$deb" ] || fail "the last line is not the package: $deb"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/parlo ./usr/bin/parlo-cli ./usr/bin/parlo-vradio \
    ./usr/share/man/man1/parlo.1.gz ./usr/share/man/man1/parlo-cli.1.gz \
    ./usr/share/man/man1/parlo-vradio.1.gz \
    ./usr/share/bash-completion/completions/parlo-cli \
    ./usr/share/zsh/vendor-completions/_parlo-cli \
    ./usr/share/fish/vendor_completions.d/parlo-cli.fish \
    ./usr/share/doc/parlo/changelog.gz ./usr/share/doc/parlo/copyright \
    ./usr/share/applications/org.parlo.Parlo.desktop; do
    echo "$contents" | grep -q " $file\$" || fail "missing in the package: $file"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case "$maintainer" in
    *@localhost*|"") fail "the maintainer has no real mail host: $maintainer" ;;
esac

if command -v lintian >/dev/null; then
    grep -q "^lintian: no errors or warnings" "$log" || fail "lintian did not pass"
else
    echo "lintian is not installed: the package was checked without it"
fi
[ $status -eq 0 ] && echo "package: $deb"
exit $status
