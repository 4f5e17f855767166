-- The demo company's reference data: what the rest of the ERP would have set
-- up before any partner import runs, and the partners' settings pointing at
-- it. Only the demo gets these rows; a new company starts from DATA_DB.sql.
-- The folders of the partners' example files are written by
-- tarvex-prepara-demo, which knows where the data folders are.

-- A series with its counters (every counter starts at 1).
INSERT INTO SERIE (SERIE_, DESCRIPCION, NOMBRE_FISCAL, NIF, RECTIFICATIVA, RETENCIONES, TASAS,
                   IMPESPECIALES, CRITERIOCAJA)
  VALUES (1, 'Serie general', 'Distribuciones de Demostración, S.L.', 'B00000000', 'N', 'N', 'N',
          'N', 'N');

INSERT INTO ALMACEN (ALMACEN_, NOMBRE, POBLACION, PROVINCIA)
  VALUES ('001', 'Almacén central', 'Lugo', 'Lugo');

-- The Spanish VAT types with their equivalence surcharges. Each type's code
-- is its rate: the ERP's default for new articles is type 21.
INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2);
INSERT INTO IVA (IVA_, IVA, REC) VALUES (10, 10, 1.4);
INSERT INTO IVA (IVA_, IVA, REC) VALUES (4, 4, 0.5);
INSERT INTO IVA (IVA_, IVA, REC) VALUES (0, 0, 0);

INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION) VALUES (1, 'Contado');

INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, COMISION) VALUES ('1', 'Vendedor de demostración', 0);

INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('1', 'Ruta de demostración');

-- A unit, a family with a subfamily for the articles that come without one,
-- and the family of the returnable containers (Estrella Galicia).
INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION, SEXAGESIMAL, PORCAJAS) VALUES ('UN', 'Unidades', 'N', 'N');
INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('BEB', 'Bebidas');
INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('CERV', 'BEB', 'Cervezas');
INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('ENV', 'Envases retornables');

-- The partners as suppliers.
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('HEI', 'Heineken', 'A00000001', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('EG', 'Estrella Galicia', 'A00000002', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('BEG', 'Begano', 'A00000003', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('CUEVAS', 'Grupo Cuevas', 'A00000004', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('UGESA', 'UGESA', 'A00000005', 'S', 1);
INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, NIF, ACTIVO, FORMAPAGO_) VALUES ('CACAO', 'Cacaolat', 'A00000006', 'S', 1);

-- The settings that name the rows above.
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ventas', 'Serie', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Almacen', 'AlmacenDefecto', '001');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'HeinekenAlmacen', '001');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'HeinekenSerieVentas', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'CodigoProveedorERPHeineken', 'HEI');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaSerieVentas', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFamiliaEnvases', 'ENV');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaCodigoProveedor', 'EG');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaCodigoDistribuidor', '999');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaDelegacion', '0');
-- Estrella Galicia's files come from an FTP server: the README shows how to
-- serve the examples on this port of this machine.
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFTPDireccion', '127.0.0.1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFTPPort', '2121');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Ulvestra', 'EstrellaGaliciaFTPUsuario', 'anonymous');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'SparIva', '21');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'SparCodProvCuevas', 'CUEVAS');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21Serie', '1');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21Almacen', '001');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21Iva', '21');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'Tien21CodUgesa', 'UGESA');
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', 'CacaolatCodigoProveedor', 'CACAO');
