# Installing the examples into a program directory: missing files are copied, files untouched since
# the last install follow their source, files the user changed (or that no record vouches for) stay.
include(${CMAKE_CURRENT_LIST_DIR}/install_checks.cmake)

set(src ${WORK}/examples)
set(game ${WORK}/game)
put(${WORK}/sorvane "exe 1")
put(${WORK}/sorvan.dat "pack 1")

# No examples at all: the game's own files and the two script folders, nothing else.
refresh(no_examples ${WORK}/sorvane ${WORK}/sorvan.dat ${WORK}/absent ${game})
expect_text(${game}/sorvane "exe 1")
expect_text(${game}/sorvan.dat "pack 1")
foreach(dir script player)
  if(NOT IS_DIRECTORY ${game}/${dir})
    message(FATAL_ERROR "${game}/${dir} was not made")
  endif()
endforeach()
expect_missing(${game}/examples.sha256)

# The first install copies every file, at any depth, to its folder.
put(${src}/script/boss/boss.txt "boss 1")
put(${src}/script/boss/img/boss.png "png 1")
put(${src}/script/stage/stage.txt "stage 1")
put(${src}/player/hero/hero.txt "hero 1")
refresh(first ${WORK}/sorvane ${WORK}/sorvan.dat ${src} ${game})
expect_text(${game}/script/examples/boss/boss.txt "boss 1")
expect_text(${game}/script/examples/boss/img/boss.png "png 1")
expect_text(${game}/script/examples/stage/stage.txt "stage 1")
expect_text(${game}/player/examples/hero/hero.txt "hero 1")
file(STRINGS ${game}/examples.sha256 records)
list(LENGTH records count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "the manifest has ${count} records: ${records}")
endif()

# The user edits one example, deletes another and adds a file of their own; the sources change.
put(${game}/script/examples/boss/boss.txt "my boss")
file(REMOVE ${game}/script/examples/stage/stage.txt)
put(${game}/script/examples/boss/notes.txt "my notes")
put(${src}/script/boss/boss.txt "boss 2")
put(${src}/script/boss/img/boss.png "png 2")
put(${WORK}/sorvane "exe 2")
refresh(second ${WORK}/sorvane ${WORK}/sorvan.dat ${src} ${game})
expect_text(${game}/script/examples/boss/boss.txt "my boss")
expect_text(${game}/script/examples/boss/img/boss.png "png 2")
expect_text(${game}/script/examples/stage/stage.txt "stage 1")
expect_text(${game}/script/examples/boss/notes.txt "my notes")
expect_text(${game}/player/examples/hero/hero.txt "hero 1")
expect_text(${game}/sorvane "exe 2")
expect_text(${game}/sorvan.dat "pack 1")

# The edit stays through later versions of its source too.
put(${src}/script/boss/boss.txt "boss 3")
refresh(third ${WORK}/sorvane ${WORK}/sorvan.dat ${src} ${game})
expect_text(${game}/script/examples/boss/boss.txt "my boss")

# Without the manifest nothing vouches for an installed file: one that differs from its source is
# kept, one equal to it is recorded again and then follows its source.
file(REMOVE ${game}/examples.sha256)
put(${src}/player/hero/hero.txt "hero 2")
refresh(lost_manifest ${WORK}/sorvane ${WORK}/sorvan.dat ${src} ${game})
expect_text(${game}/player/examples/hero/hero.txt "hero 1")
put(${src}/script/stage/stage.txt "stage 2")
refresh(after_lost_manifest ${WORK}/sorvane ${WORK}/sorvan.dat ${src} ${game})
expect_text(${game}/script/examples/stage/stage.txt "stage 2")
expect_text(${game}/script/examples/boss/boss.txt "my boss")
