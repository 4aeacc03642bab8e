# Regional settings for the tests, sourced.
#
#   provide_locale NAME DIR   makes the locale NAME (such as de_DE.UTF-8) usable: the
#                             machine's own where it has one, else one that localedef makes
#                             into DIR, which LOCPATH then names for this shell's programs

provide_locale() {
  local name=$1 dir=$2
  [ -z "$(LC_ALL=$name locale 2>&1 >/dev/null)" ] && return 0
  mkdir -p "$dir"
  localedef -i "${name%%.*}" -f "${name#*.}" "$dir/$name"
  export LOCPATH=$dir
  [ -z "$(LC_ALL=$name locale 2>&1 >/dev/null)" ] || { echo "FAIL: no locale $name" >&2; exit 1; }
}
