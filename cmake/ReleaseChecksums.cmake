# Run by CPack once it has made the archive, before it moves it into the
# package folder: SHA256SUMS goes to that folder, beside where the archive
# lands, in the form `sha256sum -c SHA256SUMS` checks.
set(_sums "")
foreach(_file IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 "${_file}" _hash)
  get_filename_component(_name "${_file}" NAME)
  string(APPEND _sums "${_hash}  ${_name}\n")
endforeach()
file(WRITE "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS" "${_sums}")
