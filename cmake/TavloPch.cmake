# Precompiled headers (-DTAVLO_PCH=ON): the Qt and standard headers that most
# sources include, parsed once per library and once for all test suites
# instead of once per source. They take a third to a half off a compile with
# clang and with gcc under the sanitizers at -O1 -g1. A precompiled header is
# specific to its build tree, so with PCH on ccache shares no objects between
# checkouts: off by default, on in scripts/test.sh.
option(TAVLO_PCH "Precompile the common Qt and standard headers" OFF)

set(TAVLO_PCH_HEADERS
  <QByteArray> <QHash> <QList> <QMap> <QPointF> <QRectF> <QSize> <QSizeF>
  <QString> <QStringList> <QVariant> <QVariantList> <QVariantMap>
  <algorithm> <atomic> <cstdint> <functional> <map> <memory> <mutex> <optional> <string> <vector>)
# Only for the targets that link QtGui, or QtWidgets.
set(TAVLO_PCH_GUI_HEADERS <QColor> <QImage>)
set(TAVLO_PCH_WIDGETS_HEADERS <QWidget>)

function(tavlo_precompile_headers)
  if(NOT TAVLO_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      get_target_property(libs ${target} LINK_LIBRARIES)
      set(headers ${TAVLO_PCH_HEADERS})
      if("Qt6::Gui" IN_LIST libs OR "Qt6::Widgets" IN_LIST libs)
        list(APPEND headers ${TAVLO_PCH_GUI_HEADERS})
      endif()
      if("Qt6::Widgets" IN_LIST libs)
        list(APPEND headers ${TAVLO_PCH_WIDGETS_HEADERS})
      endif()
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
