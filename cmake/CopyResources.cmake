# cmake -DFROM=<a built bin/resources> -DTO=<this tree's> -P CopyResources.cmake
# Copies what another tree made, all but its shader module, which each tree
# builds with its own sanitizer. Unchanged files keep their times and are
# not copied again.
file(COPY "${FROM}/" DESTINATION "${TO}" PATTERN "default.metallib" EXCLUDE)
