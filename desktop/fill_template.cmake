# cmake -DTEMPLATE=in -DOUTPUT=out [-DMIME_LIST=file] [-DKEYS_LIST=file]
#       -DPROJECT_VERSION=v -DPM_RELEASE_DATE=d -P fill_template.cmake
# Fills a menu entry, metainfo or manual page template at build time. With
# MIME_LIST (the output of mime_types, one type a line) it also sets
#   MIME_TYPES    image/bmp;image/jpeg;       for a menu entry's MimeType=
#   MEDIA_TYPES   <mediatype> lines           for a metainfo's <provides>
#   PICTURE_TYPES image/bmp, image/jpeg       for a manual page (roff)
if(MIME_LIST)
  file(STRINGS ${MIME_LIST} types)
  set(MIME_TYPES "")
  set(MEDIA_TYPES "")
  foreach(type ${types})
    string(APPEND MIME_TYPES "${type};")
    string(APPEND MEDIA_TYPES "\n    <mediatype>${type}</mediatype>")
  endforeach()
  # \% keeps the manual page from hyphenating a type.
  list(TRANSFORM types PREPEND "\\%" OUTPUT_VARIABLE unbroken)
  list(JOIN unbroken ", " PICTURE_TYPES)
endif()
# With KEYS_LIST (the output of key_manual) it sets VIEWER_KEYS, the list
# of a manual page's KEYS section.
if(KEYS_LIST)
  file(READ ${KEYS_LIST} VIEWER_KEYS)
  string(STRIP "${VIEWER_KEYS}" VIEWER_KEYS)
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
