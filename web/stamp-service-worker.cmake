# Writes OUTPUT, the site's service worker, from TEMPLATE with this build's
# version and the files it caches filled in. FILES are the site's files
# (paths in the site folder SITE); the version is the project's with a digest
# of every file's name and bytes, so that any change to the site makes a new
# worker, and browsers replace the cache they kept.
#   cmake -DTEMPLATE=service-worker.js -DOUTPUT=site/service-worker.js -DSITE=site
#         -DPROJECT_VERSION=1.1 "-DFILES=index.html;page.js" -P stamp-service-worker.cmake
set(digests "")
set(names "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND names "${file}")
endforeach()
string(SHA256 site_digest "${digests}")
string(SUBSTRING "${site_digest}" 0 16 site_digest)
set(SITE_VERSION "${PROJECT_VERSION}-${site_digest}")
list(JOIN names " " SITE_FILES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
file(TOUCH "${OUTPUT}") # newer than its inputs even when its text is unchanged
