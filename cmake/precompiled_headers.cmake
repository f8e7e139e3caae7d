# Precompiled headers: most of a translation unit's time goes into parsing the same standard,
# Qt, QCoro and GoogleTest headers again. vantrel_precompile(TARGET SET...) gives a target one
# precompiled header made of the named sets; each set must be reachable through what the
# target links (QCORO needs QCoro6::Core, WIDGETS Qt6::Widgets, GTEST/GMOCK GoogleTest).
# Off with -DVANTREL_PCH=OFF, e.g. to check that every file includes what it uses.

option(VANTREL_PCH "Precompile the common standard, Qt and test headers" ON)
option(VANTREL_UNITY "Compile the window's and the tests' files in batches (unity build)" ON)
set(VANTREL_UNITY_BATCH 6 CACHE STRING "Files compiled together in one batch")

set(VANTREL_PCH_STD
  <algorithm> <array> <chrono> <cstdint> <exception> <functional> <map> <memory> <optional>
  <set> <stdexcept> <string> <string_view> <utility> <vector>)
set(VANTREL_PCH_QTCORE
  <QByteArray> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QObject>
  <QPointer> <QString> <QStringList> <QTimer>)
set(VANTREL_PCH_QCORO <QCoro/QCoroTask>)
set(VANTREL_PCH_WIDGETS
  <QFrame> <QGridLayout> <QHBoxLayout> <QKeyEvent> <QLabel> <QMouseEvent> <QPainter>
  <QPushButton> <QScrollArea> <QVBoxLayout> <QWidget>)
set(VANTREL_PCH_GTEST <gtest/gtest.h>)
set(VANTREL_PCH_GMOCK <gmock/gmock.h>)

# vantrel_precompile(TARGET SET...): TARGET gets a precompiled header of its own, made of the
# named sets. vantrel_precompile(TARGET REUSE_FROM OWNER): TARGET uses OWNER's, which saves
# making the same one again (a dozen seconds each); OWNER must be built with the same flags, as
# GCC refuses a precompiled header made otherwise (-Winvalid-pch, an error under -Werror).
function(vantrel_precompile target)
  if(NOT VANTREL_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE_FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    set(headers "")
    foreach(set_name IN LISTS ARGN)
      list(APPEND headers ${VANTREL_PCH_${set_name}})
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
  # GCC 12 reports copies out of bounds inside std::string's constructors (-Warray-bounds,
  # -Wstringop-overflow), false positives it gives only when the standard library comes from a
  # precompiled header (it no longer knows the code as a system header's).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endfunction()
