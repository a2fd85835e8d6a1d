# Precompiled headers (-DTAVLO_PCH=ON): the Qt and standard headers that most
# engine and platform sources include, parsed once per library. They pay with
# clang (the fuzz tree builds in about half the time); with gcc under the
# sanitizers at -O1 -g code generation dominates and they gain little. A
# precompiled header is specific to its build tree, so with PCH on ccache
# shares no objects between checkouts: off by default.
option(TAVLO_PCH "Precompile the common Qt and standard headers of the big libraries" OFF)

set(TAVLO_PCH_HEADERS
  <QByteArray> <QHash> <QList> <QMap> <QPointF> <QRectF> <QSize> <QSizeF>
  <QString> <QStringList> <QVariant> <QVariantList> <QVariantMap>
  <algorithm> <atomic> <cstdint> <functional> <map> <memory> <mutex> <optional> <string> <vector>)
# Only for the targets that link QtGui.
set(TAVLO_PCH_GUI_HEADERS <QColor> <QImage>)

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
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
